window.reportAddress = '/report';
